#pragma once
// Static archives of the compiled objects, by the bundle's archive rule.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "prepare/failure.h"
#include "prepare/variables.h"

namespace vrek::prepare {

class RunContext;

// One archive-rule command for one archive: the word "${objects}" becomes all the objects,
// "${archive}" the archive path, any other word is expanded.
std::vector<std::string> archiveCommand(const std::vector<std::string>& words, const std::string& archive,
                                        const std::vector<std::string>& objects, const Variables& variables);

struct ArchivePlan {
    std::string archive;               // expanded
    std::vector<std::string> objects;  // expanded, in order
    std::string where;                 // the entry's place in BUNDLE.json
};

// link "archives_on_machine" and link "archive_rule" (its words as written).
bool readArchivePlans(const nlohmann::json& bundle, const Variables& variables, std::vector<ArchivePlan>& plans,
                      std::vector<std::vector<std::string>>& rule, std::string& detail);

// Rebuilds every archive of link "archives_on_machine" (obj/archives is created first). An
// archive path that leaves the game folder fails before any archive is touched.
bool buildArchives(RunContext& ctx, const nlohmann::json& bundle, Failure& failure);

}  // namespace vrek::prepare
