#pragma once

#include "services/messageservice.h"

#include <QList>
#include <QStringList>

// Test double for MessageService: records every message and answers questions
// from a script (Yes when the script runs dry). Installs itself for its lifetime.
class RecordingMessageService : public MessageService
{
public:
    struct Message
    {
        Icon icon;
        QString text;
        QString caption;
        DefaultAnswer defaultAnswer = DefaultAnswer::Yes; // questions only
    };

    RecordingMessageService() { MessageService::setInstance(this); }
    ~RecordingMessageService() override { MessageService::setInstance(nullptr); }

    void show(Icon icon, const QString &text, const QString &caption = {}) override
    {
        messages.append({ icon, text, caption });
    }
    bool askYesNo(const QString &text, const QString &caption = {},
        DefaultAnswer defaultAnswer = DefaultAnswer::Yes, Icon icon = Icon::Question) override
    {
        messages.append({ icon, text, caption, defaultAnswer });
        return answers.isEmpty() ? true : answers.takeFirst();
    }

    QStringList texts() const
    {
        QStringList out;
        for (const Message &m : messages)
            out << m.text;
        return out;
    }

    QList<Message> messages;
    QList<bool> answers;
};
