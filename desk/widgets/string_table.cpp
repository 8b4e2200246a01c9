/*
 * Finds fixed texts by integer id and splits command strings at their first newline into a prompt
 * and a tip. command_prompt and command_tip both fetch the whole text through load_string and then
 * cut it, so an id with no entry gives an empty string from all three rather than an error. The
 * texts sit in one constant map that is built on first use and not changed afterwards, so lookups
 * share it without a lock.
 */
#include "desk/widgets/string_table.h"

#include <map>

namespace quill {

namespace {
// Command strings: the status-line prompt, then after "\n" the tool tip.
const std::map<int, std::string>& table()
{
    // Built when table() first runs, so a lookup made while another file's static objects are
    // being constructed still finds it filled. Entries may stand in any order because the map
    // sorts them, but ids must be unique: of two entries with the same id only one would be kept,
    // with no message.
    static const std::map<int, std::string> strings = {
        {32, "Progress"},
        {128, "quilldesk"},
        {129, "\nquilldesk\ntrail\nComma Delimited (*.csv)\n.csv\nBreadcrumb.Document\nBreadcrumb File"},
        {57344, "quilldesk"},
        {59136, "Ready"},

        {57600, "Create a new map\nNew"},
        {57601, "Open a breadcrumb trail file\nOpen"},
        {57602, "Close the active map\nClose"},
        {57603, "Save the trail\nSave"},
        {57604, "Save the trail under a new name\nSave As"},
        {57606, "Change the printer and printing options\nPage Setup"},
        {57607, "Print the map\nPrint"},
        {57609, "Show the printed page\nPrint Preview"},
        {57616, "Open this trail file"},
        {57634, "Copy the map to the Clipboard\nCopy"},
        {32900, "Write the map to a PDF, SVG or PNG file\nExport Map"},
        {32910, "Read the track and waypoints of a GPX file\nImport GPX"},
        {32911, "Write the trail, waypoints and selected streets as a GPX file\nExport GPX"},
        {32912, "Take positions from gpsd\nConnect to gpsd"},
        {32913, "Stop taking positions from gpsd\nDisconnect"},
        {32914, "Keep the GPS position on view\nFollow GPS"},
        {32915, "Find a house address in the map's address table\nFind Address"},
        {57635, "Cut the selection and put it on the Clipboard\nCut"},
        {57637, "Insert Clipboard contents\nPaste"},
        {57643, "Undo the last action\nUndo"},
        {57648, "Open another window for the active map\nNew Window"},
        {57649, "Arrange icons at the bottom of the window\nArrange Icons"},
        {57650, "Arrange windows so they overlap\nCascade Windows"},
        {57651, "Arrange windows as non-overlapping tiles\nTile Windows"},
        {57664, "Display program information, version number and copyright\nAbout"},
        {57665, "Quit the application; prompts to save documents\nExit"},
        {57667, "Open the user guide\nHelp Topics"},
        {57669, "Display help for clicked on buttons, menus and windows\nHelp"},
        {57670, "Open the user guide\nHelp"},
        {59392, "Show or hide the toolbar\nToggle ToolBar"},
        {59393, "Show or hide the status bar\nToggle StatusBar"},

        {32771, "List the county index entries and streets of the view\nIndex Range"},
        {32772, "Drag a rectangle to zoom into it, or click to zoom in about a point\nZoom In"},
        {32773, "Show three times the area about the same centre\nZoom Out"},
        {32783, "Change the display and handheld settings\nConfiguration"},
        {32787, "Contents\nContents"},
        {32788, "Choose a state and show all of it\nState"},
        {32789, "Configure serial port access to GPS device\nSerial Configuration"},
        {32790, "Open the serial monitor window\nMonitor"},
        {32791, "Begin receiving information from the GPS device.\nStart GPS"},
        {32792, "Disconnect from the GPS device.\nStop GPS"},
        {32794, "Move the map south by a third\nScroll South"},
        {32796, "Move the map north by a third\nScroll North"},
        {32797, "Move the map east by a third\nScroll East"},
        {32798, "Move the map west by a third\nScroll West"},
        {32801, "View and edit the list of GPS breadcrumbs.\nTrail"},
        {32802, "Find a street by name\nFind Street"},
        {32804, "Select an area for export to the Pilot. Press SHIFT to add to current area.\nGrab a subset"},
        {32805, "Write the selected streets for the next HotSync\nExport Subset"},
        {32806, "Build the places file from the places list\nGet Points"},
        {32807, "Build the county index from the layer files\nBuild Indices"},
        {32810, "List the streets in view\nStreet List"},
        {32811, "Build the state outlines from boundary files\nProcess State Boundaries"},
        {32812, "Sends code to ask the PalmPilot to send all points\nSend All Points"},
        {32813, "Drag a line to measure a distance\nDistance"},
        {32818, "Build the county boxes from boundary files\nProcess County Boundaries"},
        {32819, "Write the county index as text\nExport County Indices"},
        {32820, "List the selected streets\nSelection List"},
        {32821, "Import one TIGER/Line county\nImport Tiger County"},
        {32822, "Import every TIGER/Line county of a directory, appending\nImport Tiger Counties"},
        {32823, "Add one or more waypoints\nAdd Waypoint"},
        {32824, "Erase the list of waypoints.\nClear Waypoints"},
        {32825, "View the list of waypoints.\nWaypoints"},
        {32826, "Write the waypoints for the next HotSync\nExport Waypoints"},
        {32827, "Import every TIGER/Line county of a directory\nImport Tiger Counties"},
        {32828, "Create a waypoint list from the currently selected streets.\nConvert Selection"},
        {32829, "List the cities in view\nCity List"},
        {32830, "Add the streets that touch the selection\nCorridor Expansion"},
        {32831, "Drag the map to move it\nDrag Scroll"},
        {32832, "Search out a route that follows the waypoint trail.\nRoute from Waypoints"},
        {32833, "Click on streets to select them\nSelect"},
        {32835, "Show the current list of routes.\nShow the current list of routes."},
        {32836, "Combine States\nCombine States"},
        {32837, "Read a subset file into the selection\nImport Subset"},
        {32838, "Find a city by name\nFind City"},
        {32839, "Read a waypoint file\nImport Waypoints"},
    };
    // Handing out a reference avoids copying the map on each lookup. It also lets load_string
    // compare iterators from two separate table() calls, which is valid only because both name the
    // same object.
    return strings;
}
}  // namespace

// Gives the text whole, with its newlines: 57600 yields both "Create a new map" and "New" in one
// string. The result is a copy, so the caller may keep or change it without touching the table.
std::string load_string(int id)
{
    // The map is const, so operator[] is not available; find also tells a missing id apart without
    // adding an entry for it.
    auto it = table().find(id);
    return it == table().end() ? std::string() : it->second;
}

// Keeps what stands before the first newline. For 57601 the newline is at index 28, so the 28
// characters of "Open a breadcrumb trail file" come back and "Open" is dropped.
std::string command_prompt(int id)
{
    const std::string text = load_string(id);
    // Without a newline find gives npos, and substr then runs to the end: 59136 returns "Ready"
    // whole. Text 129 begins with a newline, so its prompt is empty.
    return text.substr(0, text.find('\n'));
}

// Keeps all that follows the first newline, later newlines included, so a tip should be the last
// part of its string. Text 129 has several and would come back with the rest of its parts still
// joined.
std::string command_tip(int id)
{
    const std::string text = load_string(id);
    const size_t cut = text.find('\n');
    // The test for npos matters because npos + 1 wraps round to 0, and the whole prompt would then
    // be returned as the tip, as for 57616, which has none. A newline at the very end is fine: cut
    // + 1 then equals the length, which substr accepts and answers with an empty string.
    return cut == std::string::npos ? std::string() : text.substr(cut + 1);
}

}  // namespace quill
