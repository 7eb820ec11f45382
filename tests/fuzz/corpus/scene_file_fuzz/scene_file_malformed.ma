createNode transform -n "a;
setAttr ".t" -type "double3" 1 2
createNode noSuchType -n "x";
	setAttr ".pt[0:3]" -type "float3" 1 2 3;
connectAttr "a.tx" "a.tx";
