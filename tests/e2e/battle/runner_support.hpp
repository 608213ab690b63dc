#pragma once
// Runs the battle runner program and collects its exit status, standard output and errors.
#include "e2e_support.hpp"

#include <sf/core/json.hpp>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace e2e {

struct RunOutput {
    int status = -1; ///< exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
    /// The one JSON line of standard output (discarded when it is not JSON).
    sf::Json json() const { return sf::Json::parse(out, nullptr, false); }
};

inline std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

/// Runs sixfronts-battle with `args` (no shell expansion of the arguments).
inline RunOutput runBattle(const std::vector<std::string>& args) {
    TempDir dir;
    const auto errFile = dir / "stderr.txt";
    std::string cmd = "exec " + quoted(SF_BATTLE_RUNNER);
    for (const auto& a : args)
        cmd += " " + quoted(a);
    cmd += " 2>" + quoted(errFile.string());
    RunOutput r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.err = readFile(errFile);
    return r;
}

} // namespace e2e
