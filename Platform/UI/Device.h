#pragma once

// The kind of device the program runs on; on Linux always the desktop, which
// gets the split view with the sidebar rather than the phone's tab bar alone.
class Device {
public:
    enum class UserInterfaceIdiom { phone, pad, mac };

    static Device &current();

    UserInterfaceIdiom userInterfaceIdiom() const { return m_idiom; }
    void setUserInterfaceIdiom(UserInterfaceIdiom idiom) { m_idiom = idiom; }

private:
    UserInterfaceIdiom m_idiom = UserInterfaceIdiom::mac;
};
