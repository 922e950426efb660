#pragma once

#include <QString>

// Where orders go and how the relay is reached: the only place these values live. The
// program uses the defaults; tests point the relay elsewhere.
struct DispatchSettings
{
    // The maker's mailbox that takes order files.
    QString orderMailbox = QStringLiteral("bestellung@velmo-dodavuvorivad.de");
    // The sender of an order mail when the optician has no valid reply address.
    QString clientSender = QStringLiteral("kunde@velmo-dodavuvorivad.de");

    // The relay program in the program folder and where it listens.
    QString relayProgram = QStringLiteral("TESMIR");
    QString relayHost = QStringLiteral("127.0.0.1");
    quint16 relayPort = 25;
    // How long a freshly started relay may take to accept connections.
    int relayStartWaitMs = 10000;
};
