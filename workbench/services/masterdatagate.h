#pragma once

#include "services/messageservice.h"

#include <QString>

// What the master-data gate needs of the main window; tests implement it without a window.
class MasterDataHost
{
public:
    virtual ~MasterDataHost() = default;
    // Reloads the master data from the database into the settings page: 0 complete,
    // 2 name empty with a client number, 3 both empty, -1 table not readable.
    virtual int loadClientData() = 0;
    virtual void showPage(int index) = 0;
    // Selects every tree node with exactly this text in turn (the last one stays selected).
    virtual void selectTreeNodes(const QString &text) = 0;
    // Collapses the node at this absolute position (display order from 0) with its descendants.
    virtual void collapseTreeNodeAt(int position) = 0;
    // Tells the fitter that the database is not available (the window: once per start).
    virtual void reportDatabaseUnavailable() = 0;
};

// The one gate before anything that needs the optician's master data (tree click, online
// order, order-list prints). True when they are complete. When they cannot be read at all
// it has the host report the database as not available and answers false; otherwise it
// shows `message` with `icon`, opens the settings page, selects "EINSTELLUNGEN", collapses
// the node at position 1 and answers false.
bool passMasterDataGate(MasterDataHost &host, const QString &message,
    MessageService::Icon icon = MessageService::Icon::Information);

// The tree click's message.
inline const char *const kMasterDataMessage = "Bitte vervollständigen Sie zuerst Ihre Stammdaten!";
