#include "services/masterdatagate.h"

#include "services/messageservice.h"
#include "services/pageindex.h"

bool passMasterDataGate(MasterDataHost &host, const QString &message, MessageService::Icon icon)
{
    const int result = host.loadClientData();
    if (result == 0)
        return true;
    if (result < 0) {
        // Nothing the fitter could complete: the master data cannot be read at all.
        host.reportDatabaseUnavailable();
        return false;
    }
    MessageService::instance().show(icon, message);
    host.showPage(PageIndex::Settings);
    host.selectTreeNodes(QStringLiteral("EINSTELLUNGEN"));
    host.collapseTreeNodeAt(1);
    return false;
}
