#pragma once

#include "core/Transaction.h"

#include <QElapsedTimer>
#include <memory>

class QProgressBar;
class QWidget;
class clsConnection;

// An operation that runs long and may not be left half done (imports, migration). While the object lives:
// - everything written on the connection is one Transaction, rolled back unless commit() is reached, so any
//   failure, or an end of the process, leaves the database as it was;
// - the program is modal to it: no window takes a key, a click or a close, its own window included, and what other
//   windows do when they are activated (their reloads) waits until it ends, since their statements would otherwise
//   run inside this transaction;
// - message boxes still work: a storage failure is reported by the data layer and the caller stops.
// Progress bars are given values above their maximum by some callers; they show full instead of ignoring them.
class LongOperation
{
public:
    LongOperation(QWidget* window, clsConnection& connection);
    ~LongOperation();
    LongOperation(const LongOperation&) = delete;
    LongOperation& operator=(const LongOperation&) = delete;

    // False when the transaction could not begin: the caller must not write anything.
    bool began() const { return m_transaction.began(); }
    // The whole operation becomes part of the database; false when it could not be.
    bool commit();

    void setRange(QProgressBar* bar, qint64 maximum);
    void setValue(QProgressBar* bar, qint64 value);
    void step(QProgressBar* bar, qint64 by = 1);
    // Lets the screen follow now and then; input meanwhile is not taken.
    void yield();

    static bool running();

private:
    class Guard;
    std::unique_ptr<Guard> m_guard;
    Transaction m_transaction;
    QElapsedTimer m_sincePaint;
};
