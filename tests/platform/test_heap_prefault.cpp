// Memory the UI thread allocates after a prefault is memory already touched: no page fault for each 4 KiB.

#include "platform/heap_prefault.h"
#include "support/test_main.h"
#include "support/test_support.h"

#include <QTest>

#include <cstdlib>

#ifdef BRAINVALE_HEAP_PREFAULT
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

#ifdef BRAINVALE_HEAP_PREFAULT
// The minor page faults this thread has taken so far.
long threadFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Allocates bytes, touches every page and frees them; gives the page faults that took.
long faultsToTouch(std::size_t bytes)
{
    const long before = threadFaults();
    auto *block = static_cast<volatile char *>(std::malloc(bytes));
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    for (std::size_t offset = 0; offset < bytes; offset += page)
        block[offset] = 1;
    std::free(const_cast<char *>(block));
    return threadFaults() - before;
}
#endif

} // namespace

class TestHeapPrefault : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { platform::heap::keepLargeBlocks(); }

    void memoryPrefaultedElsewhereIsTouchedWithoutFaults_data()
    {
        QTest::addColumn<int>("megabytes");
        QTest::newRow("a block") << 24;
        QTest::newRow("a block beyond the heap's usual mmap threshold") << 72;
        // Prepared a little larger than what then comes, as the game does: small allocations made meanwhile
        // may take the front of the free block.
    }
    void memoryPrefaultedElsewhereIsTouchedWithoutFaults()
    {
#ifndef BRAINVALE_HEAP_PREFAULT
        QSKIP("the heap keeps large blocks only with glibc's own allocator");
#else
        QFETCH(int, megabytes);
        const std::size_t bytes = std::size_t(megabytes) << 20;
        const long pages = long(bytes / std::size_t(sysconf(_SC_PAGESIZE)));
        testsupport::awaitTask(platform::heap::prefault(bytes + bytes / 4));
        const long faults = faultsToTouch(bytes);
        QVERIFY2(faults < pages / 20, qPrintable(QStringLiteral("%1 page faults for %2 pages").arg(faults).arg(pages)));
#endif
    }
};

BRAINVALE_TEST_GUILESS_MAIN(TestHeapPrefault)
#include "test_heap_prefault.moc"
