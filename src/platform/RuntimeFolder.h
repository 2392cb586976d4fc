// The per-user runtime folder that Qt expects in XDG_RUNTIME_DIR, for a start without a desktop session.
#pragma once

#include <string>

namespace trovanka {

// Sees to it that XDG_RUNTIME_DIR names a folder. Without a desktop session (as under root from a console,
// or in a container) the variable is unset, and Qt warns at every start and falls back to a folder of its
// own in /tmp. When the variable is unset or empty, the constructor sets it to the user's own folder
// TMPDIR/trovanka-runtime-UID (TMPDIR, else /tmp), made with mode 0700, or kept from an earlier start when
// it is a real folder of this user with mode 0700. Anything else of that name (another user's, open to
// others, a link) is not used: a new folder with a name no one could know beforehand is made instead.
// A variable that is set already is left alone.
class RuntimeFolder {
  public:
    RuntimeFolder();

    // The folder that the variable now names because of this, or empty when the variable was set already
    // or no folder could be made (Qt then falls back as it would without this).
    const std::string& provided() const { return provided_; }

  private:
    std::string provided_;
};

}  // namespace trovanka
