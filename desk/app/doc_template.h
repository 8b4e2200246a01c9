#pragma once
// A document template: which menu and strings a window of the document
// uses, which frame holds it and which view the frame shows first.
namespace quill {

enum class frame_kind { split, plain };
enum class view_kind { detail, overview, monitor };

struct doc_template {
    int resource_id;  // menu and strings
    frame_kind frame;
    view_kind view;
};

constexpr doc_template map_template_info{129, frame_kind::split, view_kind::detail};
constexpr doc_template overview_template_info{130, frame_kind::split, view_kind::overview};
constexpr doc_template monitor_template_info{135, frame_kind::plain, view_kind::monitor};

}  // namespace quill
