/*
 * Fills a temporary directory with empty files named like device nodes and checks which paths
 * list_serial_devices offers and in what order. The root directory is an argument, so no hardware
 * is needed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/serial_device_list.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

TEST(serial_device_list, offers_receivers_by_id_then_by_kind_in_numeric_order)
{
    test::temp_dir dir;
    std::filesystem::create_directories(dir.path() / "serial" / "by-id");
    // ttyUSB has no number and ttyUSBx no digits; like ttyS0 and tty1 they must stay out of the
    // result.
    for (const char* name : {"ttyUSB10", "ttyUSB2", "ttyACM0", "rfcomm1", "ttyS0", "ttyUSB", "ttyUSBx", "tty1",
                             "serial/by-id/usb-Prolific_PL2303-if00-port0", "serial/by-id/usb-u-blox_GPS-if00"})
        test::write_file_bytes(dir.file(name), "");
    const std::string root = dir.path().string();
    // Order counts in this comparison: sorted as plain text, ttyUSB10 would come before ttyUSB2.
    EXPECT_EQ(list_serial_devices(root), (std::vector<std::string>{
                                             root + "/serial/by-id/usb-Prolific_PL2303-if00-port0",
                                             root + "/serial/by-id/usb-u-blox_GPS-if00",
                                             root + "/ttyUSB2",
                                             root + "/ttyUSB10",
                                             root + "/ttyACM0",
                                             root + "/rfcomm1",
                                         }));
    // A machine without any of them offers none.
    test::temp_dir empty;
    EXPECT_TRUE(list_serial_devices(empty.path().string()).empty());
}

}  // namespace
}  // namespace quill
