// A subcommand's arguments and options, once parsed and checked against its table entry.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace cli {

struct CommandArguments {
    std::vector<std::string> arguments;         // the positional arguments, none empty
    std::string argument;                       // the first of them, for subcommands that take one
    std::map<std::string, std::string> options; // by long name; a flag that is set maps to ""

    const std::string* option(const std::string& name) const {
        auto found = options.find(name);
        return found == options.end() ? nullptr : &found->second;
    }
    bool flag(const std::string& name) const { return options.count(name) != 0; }
    // Only for options marked Required: parsing has made sure they are present.
    const std::string& required(const std::string& name) const { return options.at(name); }
};

} // namespace cli
