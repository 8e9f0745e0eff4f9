#pragma once
// Answers the next modal dialog of the given class once it is shown: the action fills and
// closes it from inside its event loop.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

template <class Form> void WhenShown(std::function<void(Form&)> action, int tries = 200) {
    auto shared = std::make_shared<std::function<void(Form&)>>(std::move(action));
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [shared, poll](int left) {
        if (auto* form = dynamic_cast<Form*>(QApplication::activeModalWidget())) {
            (*shared)(*form);
            *poll = nullptr;
            return;
        }
        if (left > 0)
            QTimer::singleShot(5, [poll, left] { if (*poll) (*poll)(left - 1); });
    };
    QTimer::singleShot(0, [poll, tries] { if (*poll) (*poll)(tries); });
}
