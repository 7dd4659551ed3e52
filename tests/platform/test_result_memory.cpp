// The memory of long lists: the pool keeps, touched ahead, as many spare chunks as the longest list took, so
// that the next list of that length (a reload while the first is still on screen) needs no fresh memory, and
// never holds more than two lists' memory in all. A program of its own: the pool lives as long as the process.

#include "platform/sqlite/chunk_pool_p.h"
#include "platform/sqlite/connection_registry.h"
#include "platform/sqlite/result_data_p.h"
#include "support/bank_fixture.h"
#include "support/test_main.h"
#include "support/test_support.h"
#include "support/worker_hold.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <optional>

using namespace platform::sqlite;
using testsupport::awaitTask;

namespace {

// Drops a result. A copy of it lives on in the finished future's watcher until the event loop deletes that,
// which the test does here, so that its memory is not given back in the middle of the next statement.
void drop(std::optional<ResultSet> &result)
{
    result.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::size_t settledSpare()
{
    detail::spareFiller()->waitForDone();
    return detail::spareChunks();
}

} // namespace

class TestResultMemory : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir _dir;

private Q_SLOTS:
    void cleanupTestCase()
    {
        awaitTask(closeInFolderForTesting(_dir.path()));
        QVERIFY(_dir.remove());
    }

    void theSpareFollowsTheLongestList()
    {
        // A list of about 8 MiB of text, in a file about twice as large: the rows of a second table that no
        // list reads make the first guess, from the file, too large.
        const QString path = _dir.filePath(QStringLiteral("bank.db"));
        {
            bankfixture::RawDb raw(path);
            raw.exec(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY, text TEXT)"));
            raw.exec(QStringLiteral("CREATE TABLE other (text TEXT)"));
            raw.exec(
                QStringLiteral("WITH RECURSIVE seq(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM seq WHERE i < 40000) "
                               "INSERT INTO t SELECT i, printf('%.*c', 200, 'a') FROM seq"));
            raw.exec(QStringLiteral("INSERT INTO other SELECT text FROM t"));
        }
        const auto guess = std::size_t(QFileInfo(path).size()) / detail::largestChunkBytes;
        QVERIFY(guess >= 6);

        initializeDesktop();
        Connection *db = awaitTask(open(path));
        QCOMPARE(settledSpare(), guess);

        // A statement's single row says nothing about lists.
        QCOMPARE(awaitTask(db->select(QStringLiteral("SELECT count(*) AS n FROM t"))).size(), 1);
        QCOMPARE(settledSpare(), guess);

        std::optional<ResultSet> shown = awaitTask(db->select(QStringLiteral("SELECT * FROM t")));
        const std::size_t spare = settledSpare();
        QVERIFY(spare > 0);
        QVERIFY(spare < guess);

        // The same list again while the first is still held takes the whole spare, touched ahead. With two
        // lists held, as while a reload replaces the list on screen, nothing more is touched; the old list's
        // memory becomes the spare when it goes, and never more than one list's.
        std::optional<ResultSet> next;
        {
            testsupport::PoolHold filler(detail::spareFiller());
            next = awaitTask(db->select(QStringLiteral("SELECT * FROM t")));
            QCOMPARE(detail::spareChunks(), std::size_t(0));
        }
        QCOMPARE(settledSpare(), std::size_t(0));
        QCOMPARE(next->size(), 40000);
        QCOMPARE(next->at(39999).text(u"text"), std::optional<QString>(QString(200, u'a')));
        drop(shown);
        QCOMPARE(settledSpare(), spare);
        drop(next);
        QCOMPARE(settledSpare(), spare);

        // With one list held, the spare it took is touched again.
        {
            testsupport::PoolHold filler(detail::spareFiller());
            shown = awaitTask(db->select(QStringLiteral("SELECT * FROM t")));
            QCOMPARE(detail::spareChunks(), std::size_t(0));
        }
        QCOMPARE(settledSpare(), spare);

        // A shorter list leaves the spare's length as it is; a longer one raises it.
        drop(shown);
        ResultSet part = awaitTask(db->select(QStringLiteral("SELECT * FROM t WHERE k <= 10000")));
        QCOMPARE(settledSpare(), spare);
        ResultSet longer = awaitTask(db->select(QStringLiteral("SELECT text FROM t UNION ALL SELECT text FROM other")));
        QVERIFY(settledSpare() > spare);
    }
};

BRAINVALE_TEST_GUILESS_MAIN(TestResultMemory)
#include "test_result_memory.moc"
