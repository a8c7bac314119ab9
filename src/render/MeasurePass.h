// Measuring a line as drawing it would lay it out, for the spreading and fitting of its
// measures before (or without) a drawing. Kept apart from the view so that the model
// can ask for it without depending on how the view is built.
#pragma once

class CQNBlock;

// The head width (clef, key and time signature, start bar and gap: where the notes
// begin) that a drawing of the line as it stands gives the first measure of its first
// staff. Nothing of the line or its document changes. -1 when the line cannot be
// measured (no document, staff or measure, no surface, or no music face).
short MeasureHeadWidth(CQNBlock& block);

// Gives every measure of the line the content start and width a drawing of the line as
// it stands would give it (its symbols follow as in a drawing), without drawing and
// without changing the document's settings, metrics or the measures' places. 1; 0
// when the line cannot be measured.
short LayOutBlockMeasures(CQNBlock& block);
