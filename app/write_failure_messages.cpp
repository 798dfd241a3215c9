/*
 * Turns a failed write into the sentence the player reads, choosing by the failure's kind: a full
 * disk gets a text about space without the detail, and other kinds carry the detail.
 */
#include "app/write_failure_messages.h"

#include "description/whole_file_write.h"
#include "prepare/prepare_pipeline.h"
#include "runners/pipeline_text.h"

#include <QCoreApplication>

namespace vrek::launcher {

namespace {

// Reuses the pipeline's own text, so a full disk reads the same here as during a preparation.
QString noSpace() { return pipelineText(prepare::messages::kNoSpace); }

}  // namespace

QString gameFolderWriteMessage(const WriteFailure& failure)
{
    return failure.kind == WriteFailure::DiskFull ? noSpace() : failure.detail;
}

QString launcherDataSaveMessage(const WriteFailure& failure)
{
    if (failure.kind == WriteFailure::DiskFull)
        return QCoreApplication::translate("WriteFailure",
                                           "There isn't enough free space for the launcher's own data, so your "
                                           "choices are kept only until it closes. Free some space and try again.");
    // The source text is also the lookup key within the WriteFailure context, so rewording it
    // drops existing translations; %1 must stay for arg() to fill.
    return QCoreApplication::translate("WriteFailure",
                                       "The launcher could not save your choices (%1); they are kept only until it "
                                       "closes.")
        .arg(failure.detail);
}

QString preparedRecordMessage(const WriteFailure& failure)
{
    if (failure.kind == WriteFailure::DiskFull)
        return noSpace();
    return QCoreApplication::translate("WriteFailure",
                                       "The game was prepared, but the launcher could not record it (%1). Try again.")
        .arg(failure.detail);
}

}  // namespace vrek::launcher
