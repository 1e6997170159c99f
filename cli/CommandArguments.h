// A subcommand's arguments and options, once parsed and checked against its table entry.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace cli {

struct Command_Arguments {
    std::vector<std::string> Arguments;         // the positional arguments, none empty
    std::string Argument;                       // the first of them, for subcommands that take one
    std::map<std::string, std::string> Options; // by long name; a flag that is set maps to ""

    const std::string* Option(const std::string& name) const {
        auto found = Options.find(name);
        return found == Options.end() ? nullptr : &found->second;
    }
    bool Flag(const std::string& name) const { return Options.count(name) != 0; }
    // Only for options marked Required: parsing has made sure they are present.
    const std::string& Required(const std::string& name) const { return Options.at(name); }
};

} // namespace cli
