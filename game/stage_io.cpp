#include "game/stage_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

namespace slidora {

namespace {
// Far beyond any stage; keeps a stray multi-megabyte file from being read whole.
constexpr qint64 kMaxFileBytes = 1 << 20;
}  // namespace

std::optional<StageData> readStageFile(const std::string& path, std::string* error) {
    // Only a regular file is a stage: opening a named pipe would wait for a writer for ever.
    const QFileInfo info(QString::fromStdString(path));
    if (info.exists() && !info.isFile()) {
        if (error) *error = path + ": not a stage: not a regular file";
        return std::nullopt;
    }
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = path + ": " + file.errorString().toStdString();
        return std::nullopt;
    }
    if (file.size() > kMaxFileBytes) {
        if (error) *error = path + ": not a stage: the file is far too large";
        return std::nullopt;
    }
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        if (error) *error = path + ": " + file.errorString().toStdString();
        return std::nullopt;
    }
    std::string reason;
    auto stage = parseStage(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), &reason);
    if (!stage && error) *error = path + ": " + reason;
    return stage;
}

bool writeStageFile(const std::string& path, const std::string& content, std::string* error) {
    // QSaveFile writes a temporary beside the file and renames it over the old one on commit,
    // so a failed or interrupted write leaves the old stage whole.
    QSaveFile file(QString::fromStdString(path));
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) ok = file.write(content.data(), static_cast<qint64>(content.size())) == static_cast<qint64>(content.size());
    if (ok) ok = file.commit();
    if (!ok) {
        if (error) *error = path + ": " + file.errorString().toStdString();
        file.cancelWriting();
    }
    return ok;
}

}  // namespace slidora
