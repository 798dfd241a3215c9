/*
 * Splits the command line into pairs of name and value and keeps the values of a repeated name in
 * the order given, so that a caller can ask for the last one or the whole list.
 */
#include "cli_args.h"

namespace vrek::sample {

bool CliArgs::parse(int argc, char** argv, std::string* error) {
    for (int i = 1; i < argc; i += 2) {
        std::string name = argv[i];
        if (name.size() < 3 || name.compare(0, 2, "--") != 0) {
            *error = "unexpected argument " + name;
            return false;
        }
        if (i + 1 >= argc) {
            *error = name + " needs a value";
            return false;
        }
        // The dashes are dropped: "--iso a" is stored under "iso".
        values_[name.substr(2)].push_back(argv[i + 1]);
    }
    return true;
}

std::string CliArgs::get(const std::string& name, const std::string& fallback) const {
    auto it = values_.find(name);
    return it == values_.end() ? fallback : it->second.back();
}

std::vector<std::string> CliArgs::all(const std::string& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? std::vector<std::string>{} : it->second;
}

} // namespace vrek::sample
