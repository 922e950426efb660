#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <initializer_list>

// While it lives, the calling thread obeys file permissions even as root (tests run as root in
// CI): the capabilities that let root write over them leave its effective set.
class FilePermissionsHold
{
public:
    FilePermissionsHold()
    {
        if (geteuid() != 0) {
            m_holds = true;
            return;
        }
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct without[2] = { m_saved[0], m_saved[1] };
        for (const int cap : { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER })
            without[cap / 32].effective &= ~(1U << (cap % 32));
        m_dropped = syscall(SYS_capset, &m_header, without) == 0;
        m_holds = m_dropped;
    }
    ~FilePermissionsHold()
    {
        if (m_dropped)
            syscall(SYS_capset, &m_header, m_saved);
    }
    FilePermissionsHold(const FilePermissionsHold &) = delete;
    FilePermissionsHold &operator=(const FilePermissionsHold &) = delete;

    bool holds() const { return m_holds; }

private:
    __user_cap_header_struct m_header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct m_saved[2] {};
    bool m_dropped = false;
    bool m_holds = false;
};
