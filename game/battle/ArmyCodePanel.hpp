#pragma once
// ArmyCodePanel: sharing armies in the placement phase. The battle controller adds it to its own
// object on its first frame; it builds, in code (every battle scene gets it without authoring),
// two buttons on the troop panel, "Export" and "Import" (a desktop's at its top right beside the
// title, a phone's touch-sized in a row of their own at its foot), and a notice under the
// top bar that says what happened (a click on it, or noticeSeconds of real time, hides it).
//
// Export: the placed army's code (campaign/ArmyCode.hpp) goes to the clipboard and to the log.
// Import: a code from the clipboard replaces the placed army (battle/ArmyPlacement.hpp), and the
// notice says how many soldiers were placed and why the others were refused. A file holding a
// code, dropped on the game's window, is imported the same way (the windowed run calls
// importDroppedFile). Ctrl+C and Ctrl+V do the same as the buttons on a keyboard. Bad codes and
// unreadable files only ever give a notice.
#include "battle/ArmyPlacement.hpp"

#include <sf/core/world.hpp>

#include <filesystem>
#include <string>

namespace game {

class CharacterPlacement;

class ArmyCodePanel final : public sf::Behaviour {
  public:
    /// Real seconds a notice stays, > 0.
    float noticeSeconds = 8;
    /// Run time: the two buttons and the notice (built in onCreate; empty without the troop panel).
    sf::ObjectRef exportButton;
    sf::ObjectRef importButton;
    sf::ObjectRef notice;

    /// Largest file read for a code, bytes (a code is at most ArmyCode::kMaxTextLength
    /// characters; the rest leaves room for line breaks and spaces).
    static constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

    void onCreate() override;
    void onFrame() override;

    /// The Export button: the placed army's code to the clipboard and the log.
    void exportArmy();
    /// The Import button: the clipboard's code replaces the placed army.
    void importArmy();
    /// Imports the code in `text`; `source` names where it came from in the notice ("the
    /// clipboard", a file name). False when nothing was placed because the code was refused.
    bool importText(std::string_view text, const std::string& source);
    /// Imports the code held in a file (the file alone, white space allowed).
    bool importFile(const std::filesystem::path& file);

    /// A file dropped on the window: imported by the world's panel while a placement runs.
    /// False (with a log line) when the world has no placement phase to take it.
    static bool importDroppedFile(sf::World& world, const std::filesystem::path& file);
    /// Text dragged from another program onto the window: imported like the clipboard's.
    static bool importDroppedText(sf::World& world, std::string_view text);

    /// The notice's current sentence (also after it has hidden); empty before the first.
    const std::string& lastNotice() const { return lastNotice_; }
    /// The last exported code; empty before the first export.
    const std::string& lastCode() const { return lastCode_; }
    /// What the last import placed and refused.
    const ArmyPlacementReport& lastReport() const { return lastReport_; }
    bool noticeShown() const;

  private:
    CharacterPlacement* controller() const;
    bool placing() const;
    void say(std::string message);
    void build();

    std::string lastNotice_;
    std::string lastCode_;
    ArmyPlacementReport lastReport_;
    double noticeLeft_ = 0; // real seconds
};

} // namespace game
