requires -nodeType "unknownPluginNode" "missingPlugin" "1.0";
requires maya "2024";
currentUnit -l centimeter -a degree -t film;
createNode transform -n "c";
createNode nurbsCurve -n "cShape" -p "c";
	setAttr -k off ".v";
	setAttr ".cc" -type "nurbsCurve" 
		3 1 0 no 3
		6 0 0 0 1 1 1
		4
		0 0 0
		1 0 0
		2 1 0
		3 1 -1
		;
createNode transform -n "loop";
createNode nurbsCurve -n "loopShape" -p "loop";
	setAttr ".cc" -type "nurbsCurve" 3 3 2 no 2 8 -2 -1 0 1 2 3 4 5 6 0 1 1 0 0 -1 -1 0 0 1 1 0;
createNode transform -n "s";
createNode nurbsSurface -n "sShape" -p "s";
	setAttr ".cc" -type "nurbsSurface" 
		1 1 0 0 no 
		2 0 1
		3 0 1 2
		
		6
		0 0 0
		0 0 1
		0 0 2
		1 0 0
		1 1 1
		1 0 2
		;
createNode transform -n "m";
createNode mesh -n "mShape" -p "m";
	setAttr -s 5 ".vt[0:4]" 0 0 0 1 0 0 1 1 0 0 1 0 2 0 0;
	setAttr ".pt[1]" -type "float3" 0 0 0.5;
	setAttr -s 6 ".ed[0:5]" 0 1 0 1 2 0 2 3 0 3 0 0 1 4 0 4 2 1;
	setAttr -s 2 -ch 7 ".fc[0:1]" -type "polyFaces" 
		f 4 0 1 2 3
		mu 0 4 0 1 2 3
		f 3 4 5 -2;
select -ne :m;
	setAttr ".tx" 5;
createNode unknownPluginNode -n "ghost";
	setAttr -k on ".someValue" 3;
connectAttr "ghost.out" "c.tx" -na;
select -ne :time1;
	setAttr ".o" 1;
