#pragma once

#include <QString>

// The one seam for every modal message of the workbench. Widgets never call
// QMessageBox directly, so widget tests can install a scripted service that
// records what would have been shown and answers questions on cue.
class MessageService
{
public:
    enum class Icon
    {
        Error,
        Information,
        Warning,
        Question,
        Plain // no icon
    };

    // The button that Enter presses.
    enum class DefaultAnswer
    {
        Yes,
        No
    };

    virtual ~MessageService() = default;
    virtual void show(Icon icon, const QString &text, const QString &caption = {}) = 0;
    // True when the user answers Yes. A question that reports a result first (a position
    // stored) carries the information icon.
    virtual bool askYesNo(const QString &text, const QString &caption = {},
        DefaultAnswer defaultAnswer = DefaultAnswer::Yes, Icon icon = Icon::Question)
        = 0;

    // A question whose Yes deletes what the fitter typed or stored: Enter answers No, so
    // only a deliberate Yes deletes.
    bool askBeforeDeleting(const QString &text, Icon icon = Icon::Question)
    {
        return askYesNo(text, {}, DefaultAnswer::No, icon);
    }

    // The QMessageBox implementation unless a test installed another one.
    static MessageService &instance();
    // Installs a service (not owned); nullptr restores the QMessageBox one.
    static void setInstance(MessageService *service);
};

// Modal QMessageBox on the active window; the caption defaults to the application name.
class DialogMessageService : public MessageService
{
public:
    void show(Icon icon, const QString &text, const QString &caption = {}) override;
    bool askYesNo(const QString &text, const QString &caption = {},
        DefaultAnswer defaultAnswer = DefaultAnswer::Yes, Icon icon = Icon::Question) override;
};
