#pragma once

#include <QString>

struct sqlite3;

namespace platform::sqlite::detail {

// A connection of one step on the worker, beside the shared ones: opened on an existing file (never created),
// never shared, closed when it goes. It reports extended result codes and waits for a lock as the shared
// connections do (lockWaitMs).
class ShortConnection
{
public:
    enum class Access
    {
        ReadOnly,
        ReadWrite,
    };
    ShortConnection(const QString &key, Access access);
    ShortConnection(const ShortConnection &) = delete;
    ShortConnection &operator=(const ShortConnection &) = delete;
    ~ShortConnection();

    bool isOpen() const { return _openCode == 0; }
    // SQLite's code of the open; its message is on get() when there is a handle.
    int openCode() const { return _openCode; }
    sqlite3 *get() const { return _db; }

private:
    sqlite3 *_db = nullptr;
    int _openCode = 0;
};

} // namespace platform::sqlite::detail
