#pragma once

#include <QLockFile>
#include <QString>

// One running copy per user and program: the copy that holds the lock file is the running one.
class SingleInstance
{
public:
    explicit SingleInstance(const QString& lockPath);

    // False when another live process holds the lock; a lock left by a crashed copy is taken over.
    bool acquire();
    bool held() const { return m_lock.isLocked(); }
    // Why acquire failed: only a lock held by a live process means another copy is running; any other error is
    // a folder the lock file cannot be written in.
    bool heldByAnother() const { return m_lock.error() == QLockFile::LockFailedError; }

private:
    QLockFile m_lock;
};
