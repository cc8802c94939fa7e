#ifndef CLASSES_NETWORK_NETWORKSCRAMBLE_H
#define CLASSES_NETWORK_NETWORKSCRAMBLE_H

// Every frame body is combined with this byte by exclusive-or, both directions. The game
// server carries the same constant: it hides nothing from anyone holding a client, so the
// link is clear text in effect (real protection would need TLS on the server).
constexpr unsigned char kBodyScrambleByte = 0x5A;

#endif
