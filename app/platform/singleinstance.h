#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

// One running copy per user: a lock file named after the guard. A lock left behind by a
// crashed copy is recognised as stale (its process is gone) and taken over.
class SingleInstanceGuard
{
public:
    // `lockFolder` empty: the user's runtime folder.
    explicit SingleInstanceGuard(const QString &name, const QString &lockFolder = QString());
    ~SingleInstanceGuard();

    // False when another live copy holds the lock.
    bool acquire();
    // Lets a new copy pass its own check (before a restart).
    void release();
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
