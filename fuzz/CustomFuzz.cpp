// The data block of a custom symbol (CCustomSymbol::ReadDataBlock): 1, or 0 with the
// drawing empty. A drawing that was read is written again when it fits a block, and
// that block reads.
#include "RecordChecks.h"
#include "chords/CustomSymbol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzcheck;
    return Run([&] {
        Bytes bytes(data, data + size);
        CCustomSymbol drawing;
        const int read = drawing.ReadDataBlock(DataOf(bytes), static_cast<int>(bytes.size()));
        Expect(read == 1 || read == 0, "ReadDataBlock gave neither 1 nor 0");
        if (read == 0) {
            Expect(drawing.m_listObject.IsEmpty(), "a refused block left objects in the drawing");
            return;
        }
        CByteArray block;
        if (!drawing.WriteDataBlock(block)) return;  // larger than a head block holds
        Expect(block.GetSize() == drawing.GetDataBlockSize(), "the block is not the size GetDataBlockSize gives");
        CCustomSymbol back;
        Expect(back.ReadDataBlock(block.GetData(), block.GetSize()) == 1, "a written block does not read back");
    });
}
