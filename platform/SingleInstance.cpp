#include "platform/SingleInstance.h"

#include <QDir>
#include <QFileInfo>

SingleInstance::SingleInstance(const QString& lockPath)
    : m_lock(lockPath)
{
    // A copy that is still starting or ending keeps its lock fresh; only a dead owner's lock goes stale.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::acquire()
{
    QDir().mkpath(QFileInfo(m_lock.fileName()).absolutePath());
    return m_lock.tryLock(0);
}
