#pragma once
// Answers to modal dialogs that may or may not show: each answer waits for
// the next modal dialog of its class, and every answer still waiting stops
// when the object dies (a test that ends must not answer the next test's
// dialogs with its own, dead, state).
#include <memory>

#include <QApplication>
#include <QTimer>

namespace quill::test {

// Runs action on the next modal dialog of class Dialog once it shows; for a
// dialog that is sure to show (modal_answers below for one that may not).
template <class Dialog, class Action>
void when_modal(Action action)
{
    QTimer::singleShot(0, [action] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            when_modal<Dialog>(action);
            return;
        }
        action(dialog);
    });
}

class modal_answers {
public:
    ~modal_answers() { *alive_ = false; }

    // Runs action on the next modal dialog of class Dialog once it shows.
    template <class Dialog, class Action>
    void next(Action action)
    {
        wait<Dialog>(alive_, action);
    }

private:
    template <class Dialog, class Action>
    static void wait(std::shared_ptr<bool> alive, Action action)
    {
        QTimer::singleShot(0, [alive, action] {
            if (!*alive)
                return;
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                wait<Dialog>(alive, action);
                return;
            }
            action(dialog);
        });
    }

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quill::test
