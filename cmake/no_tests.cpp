// The test program of a library whose behaviour is tested from a higher layer;
// it links the library whole and runs nothing.
