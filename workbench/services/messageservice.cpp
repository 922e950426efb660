/*
 * Implements the message seam: instance() answers the installed service or, when none is
 * installed, a function-static DialogMessageService made on first use. The dialogs are modal
 * QMessageBoxes on the active window, with the application name as the caption when none is given.
 */
#include "services/messageservice.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// Not owned; setInstance(nullptr) puts instance() back on the dialog service.
MessageService *g_installed = nullptr;

QString captionOr(const QString &caption)
{
    return caption.isEmpty() ? QApplication::applicationName() : caption;
}

QMessageBox::Icon boxIcon(MessageService::Icon icon)
{
    switch (icon) {
    case MessageService::Icon::Error:
        return QMessageBox::Critical;
    case MessageService::Icon::Information:
        return QMessageBox::Information;
    case MessageService::Icon::Warning:
        return QMessageBox::Warning;
    case MessageService::Icon::Question:
        return QMessageBox::Question;
    case MessageService::Icon::Plain:
        return QMessageBox::NoIcon;
    }
    // Reached only for a value outside the enumerators handled by the switch.
    return QMessageBox::NoIcon;
}

} // namespace

MessageService &MessageService::instance()
{
    static DialogMessageService dialogs;
    return g_installed ? *g_installed : dialogs;
}

void MessageService::setInstance(MessageService *service)
{
    g_installed = service;
}

void DialogMessageService::show(Icon icon, const QString &text, const QString &caption)
{
    QMessageBox box(boxIcon(icon), captionOr(caption), text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool DialogMessageService::askYesNo(
    const QString &text, const QString &caption, DefaultAnswer defaultAnswer, Icon icon)
{
    QMessageBox box(boxIcon(icon), captionOr(caption), text, QMessageBox::Yes | QMessageBox::No,
        QApplication::activeWindow());
    // The default answer only decides which button Enter presses; any result other than Yes counts
    // as No.
    box.setDefaultButton(defaultAnswer == DefaultAnswer::Yes ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
