#pragma once

#include "Platform/UI/ViewController.h"

#include <QPointer>
#include <QWidget>

// A top-level window showing one root screen, which it owns. Showing the
// window makes the root screen appear, hiding it makes it disappear.
//
// The root screen sits in a content area; screens presented in the window
// cover that area only, so what the window puts around it (a menu bar, a
// toolbar) stays reachable while a screen is presented.
class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(QWidget *parent = nullptr);
    ~Window() override;

    ViewController *rootViewController() const { return m_root; }
    // Replaces (and deletes) the previous root screen.
    void setRootViewController(ViewController *root);
    // Where the root screen's view sits and presentations go.
    QWidget *contentArea() const { return m_content; }

    // Escape that no widget took: the screens around the focus do what
    // their Cancel or Back does (ViewController::escape). True when one did.
    bool escape();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *m_content;
    QPointer<ViewController> m_root;
    ViewController::TraitCollection m_traits;
};
