#pragma once

#include "Platform/UI/ViewController.h"

#include <functional>

class QWidget;

// A screen whose content is a widget made by a function: the stand-in for a
// declarative view over an observable model. The widget observes its model
// itself (ObservableObject::observe) and so redraws after each change.
class HostingController : public ViewController {
    Q_OBJECT
public:
    using RootView = std::function<QWidget *()>;

    explicit HostingController(RootView rootView, QObject *parent = nullptr);

    bool extendedLayoutIncludesOpaqueBars() const { return m_extendedLayout; }
    void setExtendedLayoutIncludesOpaqueBars(bool extended) { m_extendedLayout = extended; }

protected:
    void loadView() override;

private:
    RootView m_rootView;
    bool m_extendedLayout = false;
};
