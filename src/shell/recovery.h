// The recovery route in force when a run-time error ends a command, and what
// the two loader routes tell the user.
#pragma once

#include <string>

namespace kestrel {

// The recovery route in force. Set it and re-arm it by hand: a destructor would
// reset it during unwinding, before the main loop reads it.
// RefusedModel is the command line's, while a model file is read: the dialogue
// reads frame files only.
enum class RecoveryRoute { General, FileNotFound, CorruptFile, RefusedModel };
inline RecoveryRoute RouteInForce = RecoveryRoute::General;
inline std::string RouteFileName;  // the file the two loader routes name

// The route in force when a failure is caught, with the file it names.
struct TakenRoute {
  RecoveryRoute Route = RecoveryRoute::General;
  std::string FileName;
};

// Reads the route in force and re-arms the general route.
inline TakenRoute TakeRouteInForce() {
  TakenRoute taken{RouteInForce, RouteFileName};
  RouteInForce = RecoveryRoute::General;
  RouteFileName.clear();
  return taken;
}

// What a loader route tells the user; empty for the general route.
inline std::string RouteMessage(const TakenRoute& taken) {
  switch (taken.Route) {
    case RecoveryRoute::FileNotFound:
      return "Cannot locate file: " + taken.FileName;
    case RecoveryRoute::CorruptFile:
      return "File: " + taken.FileName + " is corrupt.  Cannot load.";
    case RecoveryRoute::RefusedModel:
      return "Model file " + taken.FileName + " is refused.";
    case RecoveryRoute::General:
      break;
  }
  return {};
}

}  // namespace kestrel
