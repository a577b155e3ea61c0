#pragma once

// The VST2 bank-chunk header that JUCE's VST3 wrapper writes in front of the
// saved state when the module replaces a VST2 plug-in, so that a host can hand
// a VST2 project's chunk to the VST3 module and back. Declared here from the
// published VST2 file layout: every field is a big-endian 32-bit integer, and
// the opaque chunk starts 160 bytes into the header.
//
// The wrapper includes this file inside its own namespace, so it must not
// include anything itself.

struct fxBank
{
    int chunkMagic;       // 'CcnK'
    int byteSize;         // size of this bank, not counting chunkMagic and byteSize
    int fxMagic;          // 'FBCh': the bank holds one opaque chunk
    int version;          // format version: 2 carries currentProgram
    int fxID;             // the plug-in's unique id
    int fxVersion;        // the plug-in's version number
    int numPrograms;
    int currentProgram;
    char future[124];

    union
    {
        struct
        {
            int size;     // chunk size in bytes
            char chunk[8];// the chunk itself (variable length)
        } data;
    } content;
};

static_assert (sizeof (int) == 4, "The bank header's fields are 32-bit");
static_assert (__builtin_offsetof (fxBank, content) == 156, "The chunk size sits 156 bytes in");
static_assert (__builtin_offsetof (fxBank, content.data.chunk) == 160, "The chunk starts 160 bytes in");
