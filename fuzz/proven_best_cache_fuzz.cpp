// Feeds arbitrary bytes to the stage list's cache as its file: what it reads, stored again with one
// more answer, reads back whole, answer included.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <QString>

#include "fuzz/scratch_file.h"
#include "ui/stage_catalog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = slidora::fuzz::scratchFolder() + "/proven-best.tsv";
    slidora::fuzz::writeScratch(path, std::string_view(reinterpret_cast<const char*>(data), size));
    slidora::ProvenBestCache first(QString::fromStdString(path));
    const std::string key = "0123456789abcdef";
    if (!first.store(key, {-7, true})) std::abort();
    const slidora::ProvenBestCache second(QString::fromStdString(path));
    const auto found = second.find(key);
    if (!found || found->score != -7 || !found->proven) std::abort();
    return 0;
}
