#include "desk/routes/breadcrumb.h"

#include <algorithm>
#include <limits>

#include "common/text_format.h"
#include "platform/file_access.h"

namespace quill {

int64_t current_time()
{
    return int64_t(std::time(nullptr));
}

namespace {

bool same_calendar_fields(const std::tm& a, const std::tm& b)
{
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday && a.tm_hour == b.tm_hour &&
           a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

// mktime with tm_isdst -1 takes either moment of a time that comes twice,
// depending on the times it converted before. Asked with each daylight
// saving flag in turn, it names both; a flag that does not hold then moves
// the fields, and that answer is no moment of them.
std::time_t pick_repeated_moment(const std::tm& fields, std::time_t either, int64_t not_before)
{
    // A time can come twice only where the flag changes: a day before and a
    // day after it agree everywhere else.
    constexpr std::time_t day = 86400;
    std::tm before{}, after{};
    if (!local_time_of(either - day, before) || !local_time_of(either + day, after) ||
        (before.tm_isdst == fields.tm_isdst && after.tm_isdst == fields.tm_isdst))
        return either;
    std::time_t moments[2];
    int found = 0;
    for (const int isdst : {0, 1}) {
        std::tm asked = fields;
        asked.tm_isdst = isdst;
        asked.tm_wday = 7;
        const std::time_t moment = std::mktime(&asked);
        if ((moment != std::time_t(-1) || asked.tm_wday != 7) && same_calendar_fields(asked, fields))
            moments[found++] = moment;
    }
    if (found < 2 || moments[0] == moments[1])
        return either;
    const std::time_t earlier = std::min(moments[0], moments[1]);
    const std::time_t later = std::max(moments[0], moments[1]);
    if (int64_t(earlier) >= not_before || int64_t(later) < not_before)
        return earlier;
    return later;
}

}  // namespace

bool local_time_to_seconds(int year, int month, int day, int hour, int minute, int second, int64_t& time,
                           int64_t not_before)
{
    // tm counts years from 1900 and months from 0; the offsets must not wrap.
    const int64_t tm_year = int64_t(year) - 1900;
    const int64_t tm_mon = int64_t(month) - 1;
    if (tm_year < std::numeric_limits<int>::min() || tm_mon < std::numeric_limits<int>::min())
        return false;
    std::tm fields{};
    fields.tm_year = int(tm_year);
    fields.tm_mon = int(tm_mon);
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = -1;  // let the zone's rules decide
    fields.tm_wday = 7;    // mktime sets 0..6 on success; -1 is also a valid result
    const std::time_t result = std::mktime(&fields);
    if (result == std::time_t(-1) && fields.tm_wday == 7)
        return false;
    time = int64_t(pick_repeated_moment(fields, result, not_before));
    return true;
}

bool local_time_fields(int64_t time, std::tm& fields)
{
    if (time < int64_t(std::numeric_limits<std::time_t>::min()) ||
        time > int64_t(std::numeric_limits<std::time_t>::max()))
        return false;
    const std::time_t t = std::time_t(time);
    return local_time_of(t, fields);
}

breadcrumb* append_breadcrumb(trail_list& trail, std::unique_ptr<breadcrumb> crumb, breadcrumb* last)
{
    if (!last)
        return trail.insert(std::move(crumb));  // empty list: becomes the head
    return trail.insert_after(std::move(crumb), last);
}

breadcrumb* append_breadcrumb(trail_list& trail, std::unique_ptr<breadcrumb> crumb)
{
    return append_breadcrumb(trail, std::move(crumb), trail.last());
}

geo_box trail_bounds(const trail_list& trail)
{
    // The box starts inside out, so the first crumb sets all four sides and a single crumb gives a
    // box of zero size.
    geo_box box{empty_box_min, empty_box_max, empty_box_max, empty_box_min};
    for (const breadcrumb& crumb : trail) {
        box.left = std::min(box.left, crumb.lon);
        box.right = std::max(box.right, crumb.lon);
        box.top = std::max(box.top, crumb.lat);
        box.bottom = std::min(box.bottom, crumb.lat);
    }
    return box;
}

std::string trail_line_text(const breadcrumb& crumb)
{
    std::tm t{};
    if (!local_time_fields(crumb.time, t))
        return format_text("?:?:? ?:?:? %ld %ld", long(crumb.lat), long(crumb.lon));
    // The long long constant keeps the year sum from overflowing int for very distant times.
    return format_text("%02d:%02d:%4lld %02d:%02d:%02d %ld %ld", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900LL,
                       t.tm_hour, t.tm_min, t.tm_sec, long(crumb.lat), long(crumb.lon));
}

}  // namespace quill
