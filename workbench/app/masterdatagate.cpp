/*
 * Passes only when the client data loads with result zero; otherwise shows the message, then opens
 * the settings page and node.
 */
#include "app/masterdatagate.h"

#include "app/messageservice.h"
#include "app/pageindex.h"

bool passMasterDataGate(MasterDataHost &host, const QString &message)
{
    if (host.loadClientData() == 0)
        return true;
    MessageService::instance().show(MessageService::Icon::Information, message);
    host.showPage(PageIndex::Settings);
    host.selectTreeNodes(QStringLiteral("EINSTELLUNGEN"));
    host.collapseTreeNodeAt(1);
    return false;
}
