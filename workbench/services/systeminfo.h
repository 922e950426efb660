#pragma once

#include <QStringList>

// What Linux tells of the system and the user, for the information page's overview.
namespace SystemInfo {

// Eleven lines: the system's product name, its id, its kernel version, the kernel build,
// major/minor version, the screen, an empty line, then user, computer, workgroup (NIS
// domain), IP address and DNS domain, each label followed by a tab.
QStringList overviewLines();

} // namespace SystemInfo
