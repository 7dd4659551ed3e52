// Any bytes as a preferences file: the reading never crashes, and what it takes as entries is saved and read
// back as the same entries.

#include "preferences/preferences_content.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const preferences::PreferencesContent content = preferences::parseContent(bytes);
    if (content.kind != preferences::PreferencesContent::Kind::Entries)
        return 0;
    const preferences::PreferencesContent again =
        preferences::parseContent(preferences::serializeContent(content.ours, content.others));
    if (again.kind != preferences::PreferencesContent::Kind::Entries || again.ours != content.ours ||
        again.others != content.others)
        std::abort();
    return 0;
}
