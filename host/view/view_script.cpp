/*
 * Turns a text script into steps, and each step into the SDL events a user would have caused.
 * readScript parses the whole file before anything runs, so a mistake on the last line is reported
 * before the first step acts. scriptEvents only builds events; queueing them, and carrying out the
 * steps that have none, is left to the caller.
 */
#include "host/view/view_script.h"

#include <fstream>
#include <sstream>

#include "host/lib/render_options.h"

namespace zview {

namespace {

// Each verb stores its message in *why before checking its arguments, so a plain return false
// already carries the right text. After success *why still holds that text and means nothing.
bool parseStep(const std::string& text, ScriptStep* step, std::string* why) {
  std::istringstream in(text);
  std::vector<std::string> w;
  // Splitting on white space means no argument can contain a space: "save my shot.png" has two
  // arguments and is refused.
  for (std::string word; in >> word;) w.push_back(word);
  if (w.empty()) {  // only white space the caller does not skip (\v, \f)
    *why = "a step names what to do";
    return false;
  }
  const std::string& verb = w[0];
  const size_t n = w.size() - 1;  // arguments
  if (verb == "drag") {
    step->kind = ScriptStep::Kind::Drag;
    *why = "drag takes left, middle or right, then DX DY (-4096 to 4096)";
    if (n != 3 || !zhost::parseInteger(w[2], -4096, 4096, &step->a) ||
        !zhost::parseInteger(w[3], -4096, 4096, &step->b))
      return false;
    if (w[1] == "left") {
      step->button = SDL_BUTTON_LEFT;
    } else if (w[1] == "middle") {
      step->button = SDL_BUTTON_MIDDLE;
    } else if (w[1] == "right") {
      step->button = SDL_BUTTON_RIGHT;
    } else {
      return false;
    }
    return true;
  }
  if (verb == "wheel") {
    step->kind = ScriptStep::Kind::Wheel;
    *why = "wheel takes a notch count, -100 to 100";
    return n == 1 && zhost::parseInteger(w[1], -100, 100, &step->a);
  }
  if (verb == "key") {
    step->kind = ScriptStep::Kind::Key;
    *why = "key takes one SDL key name";
    if (n != 1) return false;
    // The name is resolved while parsing, so an unknown key fails with its line number and not
    // halfway through a run.
    step->key = SDL_GetKeyFromName(w[1].c_str());
    if (step->key == SDLK_UNKNOWN) *why = "unknown key " + w[1];
    return step->key != SDLK_UNKNOWN;
  }
  if (verb == "resize") {
    step->kind = ScriptStep::Kind::Resize;
    *why = "resize takes W H, each 1 to 4096";
    return n == 2 && zhost::parseInteger(w[1], 1, 4096, &step->a) &&
           zhost::parseInteger(w[2], 1, 4096, &step->b);
  }
  if (verb == "save") {
    step->kind = ScriptStep::Kind::Save;
    *why = "save takes one path";
    if (n != 1) return false;
    step->path = w[1];
    return true;
  }
  if (verb == "wait") {
    step->kind = ScriptStep::Kind::Wait;
    *why = "wait takes milliseconds, 0 to 60000";
    return n == 1 && zhost::parseInteger(w[1], 0, 60000, &step->a);
  }
  *why = "unknown step " + verb;
  return false;
}

// The state is derived from the type, so the two cannot disagree. Fields not set here stay zero
// from the initializer.
SDL_Event mouseButton(Uint32 type, Uint32 windowId, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.button.type = type;
  e.button.timestamp = SDL_GetTicks();
  e.button.windowID = windowId;
  e.button.button = button;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  return e;
}

}  // namespace

// On failure the steps before the bad line are already in *steps; use them only when this returns
// true.
bool readScript(const std::string& path, std::vector<ScriptStep>* steps, std::string* error) {
  std::ifstream file(path);
  if (!file) {
    *error = "cannot read the script " + path;
    return false;
  }
  std::string text;
  int line = 0;
  while (std::getline(file, text)) {
    ++line;
    // Counting \r as blank skips the empty lines of a file with CRLF endings. After a word,
    // parseStep's splitting drops it.
    const size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string::npos || text[start] == '#') continue;
    ScriptStep step;
    std::string why;
    if (!parseStep(text.substr(start), &step, &why)) {
      *error = path + ":" + std::to_string(line) + ": " + why;
      return false;
    }
    steps->push_back(step);
  }
  // getline ends the loop both at the end of the file and on a read error; only bad() tells a
  // script cut short from a complete one.
  if (file.bad()) {
    *error = "cannot read the script " + path;
    return false;
  }
  return true;
}

std::vector<SDL_Event> scriptEvents(const ScriptStep& step, Uint32 windowId, int width,
                                    int height) {
  std::vector<SDL_Event> events;
  switch (step.kind) {
    case ScriptStep::Kind::Drag: {
      // In a 640 x 480 window "drag left 30 -10" presses at 320,240, moves to 350,230 and releases
      // there.
      const int x = width / 2, y = height / 2;
      events.push_back(mouseButton(SDL_MOUSEBUTTONDOWN, windowId, step.button, x, y));
      SDL_Event move{};
      move.motion.type = SDL_MOUSEMOTION;
      move.motion.timestamp = SDL_GetTicks();
      move.motion.windowID = windowId;
      // A motion event carries a mask of held buttons, not a button number: the right button, 3,
      // becomes 1 << 2 = 4.
      move.motion.state = SDL_BUTTON(step.button);
      move.motion.x = x + step.a;
      move.motion.y = y + step.b;
      move.motion.xrel = step.a;
      move.motion.yrel = step.b;
      events.push_back(move);
      events.push_back(
          mouseButton(SDL_MOUSEBUTTONUP, windowId, step.button, x + step.a, y + step.b));
      break;
    }
    case ScriptStep::Kind::Wheel: {
      SDL_Event e{};
      e.wheel.type = SDL_MOUSEWHEEL;
      e.wheel.timestamp = SDL_GetTicks();
      e.wheel.windowID = windowId;
      e.wheel.y = step.a;
      e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
      events.push_back(e);
      break;
    }
    case ScriptStep::Kind::Key: {
      SDL_Event e{};
      e.key.type = SDL_KEYDOWN;
      e.key.timestamp = SDL_GetTicks();
      e.key.windowID = windowId;
      e.key.state = SDL_PRESSED;
      // keysym.mod stays zero, so a scripted key arrives with no modifier held.
      e.key.keysym.sym = step.key;
      e.key.keysym.scancode = SDL_GetScancodeFromKey(step.key);
      events.push_back(e);
      e.key.type = SDL_KEYUP;
      e.key.state = SDL_RELEASED;
      events.push_back(e);
      break;
    }
    case ScriptStep::Kind::Resize:
    case ScriptStep::Kind::Save:
    case ScriptStep::Kind::Wait:
      break;
  }
  return events;
}

}  // namespace zview
