#pragma once
// The phone's vibration motor: one short buzz per request. The desktop has no motor, so its
// stand-in takes the request and does nothing.
namespace platform {

class vibration_service {
public:
    virtual ~vibration_service() = default;
    virtual void vibrate() = 0;
};

class no_motor : public vibration_service {
public:
    void vibrate() override {}
};

}  // namespace platform
