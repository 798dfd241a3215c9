#pragma once
// The pipeline's player texts in the player's language. The pipeline keeps them in English
// (marked for lupdate under "Pipeline"); they are translated where they reach the launcher.

#include <QString>

#include <string>

namespace vrek::prepare {
struct PhaseText;
}

namespace vrek::launcher {

// A failure sentence or a plain progress text of the pipeline, in the current language.
QString pipelineText(const char* text);
QString pipelineText(const std::string& text);
// A progress text: its source translated, then its values in place of %1, %2, ...
QString pipelineText(const prepare::PhaseText& text);

}  // namespace vrek::launcher
