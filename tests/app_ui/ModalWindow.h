// Working a modal dialog from a test once the code under test has opened it.
#pragma once

#include <functional>

#include <QApplication>
#include <QDialog>
#include <QTimer>

// Works the modal window of type W once it is up; a window the action left
// open is cancelled, so the test never hangs in its event loop. `shown`
// tells whether the window came up at all.
template <class W>
void WhenShown(const std::function<void(W&)>& act, bool* shown)
{
    QTimer::singleShot(0, [act, shown] {
        auto* window = dynamic_cast<W*>(QApplication::activeModalWidget());
        if (window == nullptr) return;
        *shown = true;
        act(*window);
        if (window->isVisible()) window->reject();
    });
}
