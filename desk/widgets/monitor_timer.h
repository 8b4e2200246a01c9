#pragma once
// What the serial monitor's view offers its document: the 100 ms timer on
// which it polls the port.
namespace quill {

class monitor_timer {
public:
    virtual ~monitor_timer() = default;
    virtual void start_timer() = 0;
    virtual void stop_timer() = 0;
};

}  // namespace quill
