#pragma once
// The serial devices a user's receiver may sit on: USB serial adapters and
// receivers (ttyUSB*, ttyACM*), Bluetooth serial links (rfcomm*) and the
// stable names the system gives USB devices under serial/by-id/.
#include <string>
#include <vector>

namespace quill {

// Full paths of the devices present under dev_dir (normally "/dev"), each
// kind in name order with numbers in numeric order (ttyUSB2 before
// ttyUSB10): by-id names first, as they stay the same from one plug-in to
// the next, then ttyUSB, ttyACM and rfcomm.
std::vector<std::string> list_serial_devices(const std::string& dev_dir = "/dev");

}  // namespace quill
