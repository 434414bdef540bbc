#pragma once

// What a window's toolbar asks of its application navigator.
class CatalystToolbarDelegate {
public:
    virtual ~CatalystToolbarDelegate();
    virtual void showCompose() = 0;
};
