#pragma once

// The protocol revisions this client speaks, in one place: Engine.IO 4 over
// the websocket transport only, Socket.IO 5 packets on top. A server of
// socket.io 4.x speaks both.
namespace SocketIo::Protocol {

inline constexpr int engineIoRevision = 4;
inline constexpr int socketIoRevision = 5;
inline constexpr auto transport = "websocket";
// The server's default mount point.
inline constexpr auto path = "/socket.io/";

} // namespace SocketIo::Protocol
