// Any bytes as a question source: the checks never crash, every finding names a line of the source, and a
// source that is not refused holds only questions with the fields filled.

#include "bank_builder/bank_source.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray source(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const bool anyCategory : {false, true}) {
        bank::Options options;
        options.anyCategory = anyCategory;
        const bank::CheckResult result = bank::checkSource(source, options);
        const int lines = int(source.count('\n')) + 1;
        for (const bank::Finding &finding : result.findings) {
            if (finding.line < 0 || finding.line > lines || finding.message.isEmpty())
                std::abort();
            (void)bank::formatFinding(QStringLiteral("fuzz.tsv"), finding, true);
        }
        if (!result.refused(false)) {
            for (const bank::Question &question : result.questions) {
                if (question.question.isEmpty() || question.answer.isEmpty() || question.id <= 0)
                    std::abort();
            }
        }
    }
    return 0;
}
