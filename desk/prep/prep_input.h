#pragma once
// The inputs of the preparation commands: text files that a command reads
// whole before it replaces a map file. What is checked of them before they
// are read, and how a command says that it left its map files alone.
#include <string>

namespace quill {

// Why path cannot be a command's input; empty when it can. A file that
// cannot be opened gives the system's reason; a folder, a device and a
// socket are refused unread (a device such as /dev/zero gives bytes without
// end), and so is an empty file, which holds nothing. A FIFO is taken: what
// a program writes into it is read as a file (text_line_reader ends at
// bytes of no text, the commands at more records than a map can hold).
std::string why_not_input(const std::string& path);

// Why a file is not one a reader can take to its end, as a phrase after its
// name ("is a folder"); empty when it is a regular file. Nothing else is
// sure to end, and a name that is no file of the file system never reaches
// a library (GDAL would read some as its virtual, even network, files).
std::string why_not_regular_file(const std::string& path);

// The file at path, or when there is none one of the same name in another
// letter case in that folder (real holdings come in either); empty when
// neither is there.
std::string existing_file_any_case(const std::string& path);

// "<input>: <why>; <kept> not changed": the message of a command that took
// nothing from its input and left the map files named by kept as they were.
std::string refusal_text(const std::string& input, const std::string& why, const std::string& kept);

}  // namespace quill
