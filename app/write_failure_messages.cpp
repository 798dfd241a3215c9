#include "app/write_failure_messages.h"

#include "description/whole_file_write.h"
#include "prepare/prepare_pipeline.h"

namespace vrek::launcher {

namespace {

QString noSpace() { return QString::fromUtf8(prepare::messages::kNoSpace); }

}  // namespace

QString gameFolderWriteMessage(const WriteFailure& failure)
{
    return failure.kind == WriteFailure::DiskFull ? noSpace() : failure.detail;
}

QString launcherDataSaveMessage(const WriteFailure& failure)
{
    if (failure.kind == WriteFailure::DiskFull)
        return QStringLiteral(
            "There isn't enough free space for the launcher's own data, so your choices are kept "
            "only until it closes. Free some space and try again.");
    return QStringLiteral("The launcher could not save your choices (%1); they are kept only until it closes.")
        .arg(failure.detail);
}

QString preparedRecordMessage(const WriteFailure& failure)
{
    if (failure.kind == WriteFailure::DiskFull)
        return noSpace();
    return QStringLiteral("The game was prepared, but the launcher could not record it (%1). Try again.")
        .arg(failure.detail);
}

}  // namespace vrek::launcher
