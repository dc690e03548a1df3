// The supported cartridge types, one module each (cart/type_*.cpp).
#pragma once

#include "cart/cart.h"

extern const CartType kCartNormal;        // 0: 8 KB, 16 KB or Ultimax, no registers
extern const CartType kCartSimonsBasic;   // 4
extern const CartType kCartOcean;         // 5: Ocean type 1
extern const CartType kCartFunPlay;       // 7: Fun Play, Power Play
extern const CartType kCartSuperGames;    // 8
extern const CartType kCartEpyxFastLoad;  // 10
extern const CartType kCartSystem3;       // 15: C64 Game System, System 3
extern const CartType kCartDinamic;       // 17
extern const CartType kCartZaxxon;        // 18: Zaxxon, Super Zaxxon
extern const CartType kCartMagicDesk;     // 19: Magic Desk, Domark, HES Australia
extern const CartType kCartEasyFlash;     // 32
extern const CartType kCartGmod2;         // 60
