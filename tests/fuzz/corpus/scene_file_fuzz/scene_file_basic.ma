//Maya ASCII 400 scene
requires maya "400";
createNode transform -s -n "persp";
	setAttr ".t" -type "double3" 28 21 28;
createNode transform -n "ball";
	setAttr ".t" -type "double3" 1 2 3;
	setAttr ".r" -type "double3" 0 45 0;
createNode transform -n "child" -p "ball";
	setAttr ".tx" -5.5;
createNode transform -n "other";
connectAttr "ball.tx" "other.ty";
parent "other" "ball";
select -r "ball" "child";
