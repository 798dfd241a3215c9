#pragma once
// "--name value" pairs, the only argument form the generator programs take.

#include <map>
#include <string>
#include <vector>

namespace vrek::sample {

class CliArgs {
public:
    // False (with a reason) on a stray word or a name without its value.
    bool parse(int argc, char** argv, std::string* error);
    bool has(const std::string& name) const { return values_.count(name) != 0; }
    // The last value given for the name, or the fallback.
    std::string get(const std::string& name, const std::string& fallback = {}) const;
    std::vector<std::string> all(const std::string& name) const;

private:
    std::map<std::string, std::vector<std::string>> values_;
};

} // namespace vrek::sample
