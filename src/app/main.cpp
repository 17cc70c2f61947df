// Program entry: the build's run options, the argument list, the pre-boot step and one session.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/launcher_window_adapter.h"
#include "app/preboot.h"
#include "app/run_options.h"
#include "app/session.h"

int main(int argc, char** argv) {
    const tovaquarn::RunOptions options = tovaquarn::make_run_options();
    std::vector<std::string> args(argv, argv + argc);
    tovaquarn::install_launcher_window();
    if (args.empty()) args.emplace_back("");
    const bool no_arguments = args.size() == 1 || (args.size() == 2 && args[1] == "--launcher");
    if (no_arguments) {
        // The program's folder becomes the current folder, so the files beside it are found; failures
        // leave the current folder as it is.
        std::error_code ec;
        const std::filesystem::path program = std::filesystem::absolute(args[0], ec);
        if (!ec && program.has_parent_path()) std::filesystem::current_path(program.parent_path(), ec);
        if (tovaquarn::game_launcher_preboot(args, options) != 0) return 0;
        args.emplace_back("--save");
        args.emplace_back(options.default_save_path);
        args.emplace_back("--window");
    } else if (tovaquarn::game_launcher_preboot(args, options) != 0) {
        return 0;
    }
    std::vector<const char*> pointers;
    pointers.reserve(args.size());
    for (const std::string& arg : args)
        pointers.push_back(arg.c_str());
    return tovaquarn::run_game(static_cast<int>(pointers.size()), pointers.data(), options);
}
