#pragma once
// Action codes as the decoder and the run loop know them, and the codes of the fused
// sequences the decoder makes. Private to the interpreter.

#include <cstdint>

namespace avm1 {

enum : std::uint8_t {
    opEnd = 0x00,
    opNextFrame = 0x04,
    opPrevFrame = 0x05,
    opPlay = 0x06,
    opStop = 0x07,
    opToggleQuality = 0x08,
    opStopSounds = 0x09,
    opAdd = 0x0A,
    opSubtract = 0x0B,
    opMultiply = 0x0C,
    opDivide = 0x0D,
    opEquals = 0x0E,
    opLess = 0x0F,
    opAnd = 0x10,
    opOr = 0x11,
    opNot = 0x12,
    opStringEquals = 0x13,
    opStringLength = 0x14,
    opStringExtract = 0x15,
    opPop = 0x17,
    opToInteger = 0x18,
    opGetVariable = 0x1C,
    opSetVariable = 0x1D,
    opSetTarget2 = 0x20,
    opStringAdd = 0x21,
    opGetProperty = 0x22,
    opSetProperty = 0x23,
    opCloneSprite = 0x24,
    opRemoveSprite = 0x25,
    opTrace = 0x26,
    opStartDrag = 0x27,
    opEndDrag = 0x28,
    opStringLess = 0x29,
    opThrow = 0x2A,
    opCastOp = 0x2B,
    opImplementsOp = 0x2C,
    opRandomNumber = 0x30,
    opMBStringLength = 0x31,
    opCharToAscii = 0x32,
    opAsciiToChar = 0x33,
    opGetTime = 0x34,
    opMBStringExtract = 0x35,
    opMBCharToAscii = 0x36,
    opMBAsciiToChar = 0x37,
    opDelete = 0x3A,
    opDelete2 = 0x3B,
    opDefineLocal = 0x3C,
    opCallFunction = 0x3D,
    opReturn = 0x3E,
    opModulo = 0x3F,
    opNewObject = 0x40,
    opDefineLocal2 = 0x41,
    opInitArray = 0x42,
    opInitObject = 0x43,
    opTypeOf = 0x44,
    opTargetPath = 0x45,
    opEnumerate = 0x46,
    opAdd2 = 0x47,
    opLess2 = 0x48,
    opEquals2 = 0x49,
    opToNumber = 0x4A,
    opToString = 0x4B,
    opPushDuplicate = 0x4C,
    opStackSwap = 0x4D,
    opGetMember = 0x4E,
    opSetMember = 0x4F,
    opIncrement = 0x50,
    opDecrement = 0x51,
    opCallMethod = 0x52,
    opNewMethod = 0x53,
    opInstanceOf = 0x54,
    opEnumerate2 = 0x55,
    opBitAnd = 0x60,
    opBitOr = 0x61,
    opBitXor = 0x62,
    opBitLShift = 0x63,
    opBitRShift = 0x64,
    opBitURShift = 0x65,
    opStrictEquals = 0x66,
    opGreater = 0x67,
    opStringGreater = 0x68,
    opExtends = 0x69,
    opGotoFrame = 0x81,
    opGetURL = 0x83,
    opStoreRegister = 0x87,
    opConstantPool = 0x88,
    opWaitForFrame = 0x8A,
    opSetTarget = 0x8B,
    opGotoLabel = 0x8C,
    opWaitForFrame2 = 0x8D,
    opDefineFunction2 = 0x8E,
    opTry = 0x8F,
    opWith = 0x94,
    opPush = 0x96,
    opJump = 0x99,
    opGetURL2 = 0x9A,
    opDefineFunction = 0x9B,
    opIf = 0x9D,
    opCall = 0x9E,
    opGotoFrame2 = 0x9F,
    // Fused sequences (no action uses these codes). The first operation of a sequence
    // takes the fused code; the others stay as they were, so a branch into the middle of
    // a sequence still finds its own operations.
    fuStoreRegisterPop = 0xE0,  // StoreRegister r; Pop
    fuNotIf = 0xE1,             // Not; If L
    fuPushEqualsIf = 0xE2,      // Push ..; Equals2; [Not;] If L
    fuPushThen = 0xE3,          // Push ..; and straight on with the next operation
    fuPushGetVariable = 0xE4,   // Push x; GetVariable: the name never touches the stack
    fuPushGetMember = 0xE5,     // Push x; GetMember
    fuPushTypeOf = 0xE6,        // Push x; TypeOf
    fuPushCallMethod = 0xE7,    // Push args.., n, object, name; CallMethod: the arguments go
                                // straight into place, in order
    fuFirst = fuStoreRegisterPop,
    fuLast = fuPushCallMethod,
    // What a file's action with one of the fused codes becomes: the run loop trusts a fused
    // operation's operands, which only the decoder can vouch for, so such an action is
    // skipped like any other the player does not know.
    opSkipped = 0xFF,
};

}  // namespace avm1
